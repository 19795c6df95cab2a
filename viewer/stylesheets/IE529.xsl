<?xml version="1.0" encoding="UTF-8"?>
<!--
  Page of an ECS release for export (IE529). One template builds the whole page:
  a title, the identification block (numbers, dates, control result), the summary of
  the declaration and the table of goods items. Labels are small italic spans
  (OpisWart), values bold spans (Wartosc); an absent attribute leaves no label.
  Dates are cut out of their ISO text; the zone of a date and time follows 'Z', '+'
  or '-', and a date alone shows none (without a time of day it qualifies nothing).
  Numbers drop a leading '+' before formatting (the schema's decimals allow it and
  XPath's number() does not); masses always show the schema's three decimals.
  Numbers, dates, identifiers and labels never wrap, nor does a company's legal form
  (from the first " Sp. " of its name on); labels are bound to their values with a
  no-break space. Fees carry no currency of their own: they are declared in złoty,
  which their labels say once.
-->
<xsl:stylesheet version="1.0"
	xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
	xmlns:ecs="http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd"
	exclude-result-prefixes="ecs">
	<xsl:output method="html" indent="no" encoding="UTF-8" doctype-public="-//W3C//DTD HTML 4.0 Transitional//EN"/>
	<xsl:decimal-format name="format1" grouping-separator=" " decimal-separator=","/>
	<xsl:param name="SV_OutputFormat" select="'HTML'"/>
	<xsl:variable name="XML" select="/"/>
	<!-- Documents of a goods item in one table row: the row must fit a printed page,
	     and an item with more goes on in further rows. -->
	<xsl:variable name="DokumentowWWierszu" select="20"/>
	<xsl:template match="/">
		<html>
			<head>
				<title>
					<xsl:text>IE529 </xsl:text>
					<xsl:value-of select="$XML/ecs:IE529/@NrWlasny"/>
				</title>
				<style type="text/css">
span.Tytul { font-size: 125%; font-weight: bold; font-family: Arial, Helvetica, "Liberation Sans", "DejaVu Sans", sans-serif; }
span.OpisWart { font-size: 70%; font-style: italic; }
span.Wartosc { font-size: 90%; font-weight: bold; }
span.WartoscDuza { font-size: 120%; font-weight: bold; }
span.WartoscStara { font-size: 90%; font-weight: normal; }
span.Komentarz { font-size: 125%; font-weight: bold; font-family: "Courier New", Courier, "Liberation Mono", "DejaVu Sans Mono", monospace; }
span.TrescXML { font-size: 50%; font-family: "Courier New", Courier, "Liberation Mono", "DejaVu Sans Mono", monospace; }
td.lewagora { width: 25%; }
td.prawagora { width: 50%; }
td.tytulowa { text-align: center; padding: 4px 4px 10px 4px; }
td.iloscszczeg { text-align: center; }
td.naglowek { border-top: 5px dashed #b0b0b0; border-bottom: 5px dashed #b0b0b0; }
/* The document type puts the page in quirks mode, where a table takes the browser's
   default font size instead of the body's: tables inherit it, and every cell carries
   its own. */
table { border: none; width: 100%; border-collapse: collapse; font-size: inherit; }
body { font-family: Arial, Helvetica, "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 12pt; color: #000000; background: #ffffff; margin: 8px; }
td, th { font-size: 12pt; vertical-align: top; text-align: left; padding: 3px 5px; }
td.naglowek { font-size: 15pt; padding-top: 6px; padding-bottom: 6px; }
table.sekcja { margin-top: 8px; }
/* Amounts, masses, dates, identifiers, labels and legal forms are read as one piece. */
span.liczba, span.kod, span.para, span.OpisWart, span.forma { white-space: nowrap; }
/* A label that joins on with a comma may leave the comma at the end of a line. */
span.OpisWart.dalej { white-space: normal; }
/* Identification block: three columns where they fit, the third below the others
   in a narrow window. A rule parts columns that stand side by side; a column that
   begins a line keeps its rule just outside the block, where it is cut off. The
   numbers are short and keep their width; the dates and the control results, long
   texts both, share what a wide window adds. */
table.blok, table.blok > tbody { display: block; }
table.blok tr { display: flex; flex-wrap: wrap; overflow: hidden; }
table.blok td { display: block; box-sizing: border-box; border-left: 1px solid #d0d0d0; margin-left: -1px; }
table.blok td.lewagora { flex: 0 1 240px; width: auto; }
table.blok td.prawagora { flex: 1 1 320px; width: auto; }
table.blok td.wyniki { flex: 1 1 260px; }
div.pole { margin-bottom: 5px; }
table.lista td.lewagora { text-align: right; }
table.lista tr, table.podmioty tr { page-break-inside: avoid; break-inside: avoid; }
/* The consignor and the consignee side by side; a lone one takes the whole width. */
table.podmioty td { width: 50%; }
div.razem { page-break-inside: avoid; break-inside: avoid; }
/* Goods: one row per item, so that a printed page never parts an item. The number,
   code and value columns are as wide as their contents and the description takes the
   rest; under the description stand the documents, in columns where there is room,
   then the rest of the item. An item with more documents than fit one row goes on in
   rows of its own, each marked with the item it continues. */
table.towary { border-collapse: separate; border-spacing: 0; }
table.towary col.waska { width: 1%; }
table.towary td, table.towary th { font-size: 11pt; padding: 3px 4px; }
table.towary th { font-weight: normal; border-bottom: 1px solid #c0c0c0; }
table.towary thead tr:last-child th, table.towary thead th[rowspan] { border-bottom: 2px solid #808080; }
table.towary th span.OpisWart { font-size: 85%; }
table.towary thead { display: table-header-group; }
table.towary thead td.naglowek { font-size: 15pt; }
table.towary tr { page-break-inside: avoid; break-inside: avoid; }
table.towary tbody tr:last-child td { border-bottom: 1px solid #909090; }
table.towary tbody:nth-of-type(even) td { background: #f4f4f4; }
table.towary div { margin-bottom: 2px; }
table.towary div.opis { display: flex; }
table.towary div.tekst { flex: 1 1 auto; }
table.towary div.kwota { flex: 0 0 auto; padding-left: 8px; }
.kwota { text-align: right; }
table.towary div.dokumenty, table.towary div.reszta { margin-top: 4px; padding-top: 3px; border-top: 1px solid #d8d8d8; }
table.towary tr.ciag div.dokumenty { margin-top: 0; padding-top: 0; border-top: none; }
table.towary div.reszta:empty { display: none; }
/* A grid rather than columns: columns inside a table row lose their balance on paper. */
div.dokumenty { display: grid; grid-template-columns: repeat(auto-fit, minmax(20em, 1fr)); column-gap: 1.5em; }
span.ciag { font-size: 80%; font-style: italic; white-space: nowrap; }
div.druk { display: none; }
@media screen and (min-width: 900px) {
	div.reszta { column-width: 24em; column-gap: 2em; }
	div.reszta div { break-inside: avoid; }
}
@media screen and (max-width: 620px) {
	table.towary td, table.towary th { font-size: 10pt; }
	/* The summary's labels over their values, which then have the whole width. */
	table.lista, table.lista > tbody, table.lista tr, table.lista td { display: block; }
	table.lista td.lewagora { width: auto; text-align: left; padding-bottom: 0; }
	table.lista td + td { padding-top: 0; padding-left: 16px; }
}
/* A running line that ties each printed page to its message. */
table.wydruk > thead { display: none; }
table.ramka > thead, table.towary tfoot { display: none; }
table.ramka > tbody > tr > td { padding: 0; }
table.wydruk > tbody > tr > td { padding: 0; }
td.wydruk { font-size: 9pt; color: #404040; border-bottom: 1px solid #b0b0b0; padding: 0 0 2px 0; }
@page { size: A4 portrait; margin: 12mm 10mm 12mm 10mm; }
@media print {
	body { margin: 0; font-size: 11pt; }
	td, th { font-size: 11pt; }
	/* Labels no smaller than 8 pt on paper. */
	span.OpisWart { font-size: 75%; }
	td.naglowek, table.towary thead td.naglowek { font-size: 14pt; }
	table.towary td, table.towary th { font-size: 10pt; }
	table.towary td span.OpisWart, span.ciag { font-size: 80%; }
	td.wydruk { font-size: 8pt; }
	table.wydruk > thead { display: table-header-group; }
	table.blok td.lewagora { flex-basis: 200px; }
	table.blok td.prawagora { flex-basis: 300px; }
	table.blok td.wyniki { flex-basis: 180px; }
	table.towary tbody:nth-of-type(even) td { background: none; }
	/* The goods begin on the page where their heading, column heads and first item fit
	   together: these open the first item's row, which pages never part (as a header
	   of their own they could be left alone at the foot of a page: the browser moves
	   no header with the row under it); later pages get theirs from the rules below.
	   The texts come from the marks' data-napis and data-prawa; fixed heights keep the
	   heads level across the row's cells. */
	table.towary thead { display: none; }
	table.towary div.druk { display: block; margin: 0 -4px; padding: 3px 4px; font-size: 8.5pt; font-style: italic; line-height: 14px; text-align: left; white-space: nowrap; }
	table.towary div.druk::before, table.towary div.druk-wiersz::before { content: attr(data-napis); }
	table.towary div.druk-wiersz::after { content: attr(data-prawa); }
	table.towary div.pasek { box-sizing: border-box; height: 36px; margin-top: -3px; border-top: 5px dashed #b0b0b0; border-bottom: 5px dashed #b0b0b0; font-size: 11.2pt; line-height: 20px; }
	table.towary div.glowka { box-sizing: border-box; height: 64px; margin-bottom: 3px; border-bottom: 2px solid #808080; }
	table.towary td.nr div.glowka { text-align: center; }
	/* The heading runs on over the columns beside it without widening its own. */
	table.towary div.pasek { position: relative; }
	table.towary div.pasek::before { position: absolute; left: 4px; top: 3px; }
	table.towary div.wiersze { padding: 0; }
	table.towary div.druk-wiersz { display: flex; justify-content: space-between; height: 21px; box-sizing: border-box; margin: 0; padding: 3px 4px; border-bottom: 1px solid #c0c0c0; }
	table.towary div.druk-wiersz:last-child { height: 20px; border-bottom: none; }
	/* Every page the goods go on to begins with their column heads, in a band that the
	   goods' frame keeps free under the running line (its first band lies over what
	   precedes the goods). The browser repeats a table's footer at the foot of each
	   page that the table goes on from, and leaves it off the page where the table
	   begins when the first item does not fit there (that page then holds no goods).
	   So the heads are a footer two pixels high whose marks are moved down by the
	   footer and the running line (2 + 12 + 2 + 1 = 17 px), onto the next page's band;
	   the fixed heights keep them there. Those after the last item fall outside the
	   frame, which cuts them off. */
	td.wydruk { height: 12px; line-height: 12px; }
	table.ramka { margin-top: -22px; }
	table.ramka > thead { display: table-header-group; }
	table.ramka > thead td { height: 22px; padding: 0; }
	table.ramka > tbody > tr > td { overflow: hidden; }
	table.towary tfoot { display: table-footer-group; }
	table.towary tfoot td { height: 2px; padding: 0; border: none; }
	table.towary div.glowka-cd { position: relative; top: 17px; height: 0; margin: 0; }
	table.towary div.glowka-cd::before, table.towary div.glowka-cd::after { display: block; box-sizing: border-box; height: 22px; padding: 4px 4px 0 4px; font-size: 8.5pt; font-style: italic; line-height: 14px; white-space: nowrap; border-bottom: 2px solid #808080; }
	table.towary div.glowka-cd::before { content: attr(data-napis); }
	table.towary div.wiersz-cd { display: flex; justify-content: space-between; }
	table.towary div.wiersz-cd::before { flex: 1 1 auto; }
	table.towary div.wiersz-cd::after { content: attr(data-prawa); flex: 0 0 auto; }
}
				</style>
			</head>
			<body>
				<xsl:for-each select="$XML/ecs:IE529">
					<xsl:variable name="Komunikat" select="."/>
					<!-- Printed, every page begins with the message's number and MRN. -->
					<table class="wydruk">
						<thead>
							<tr>
								<td class="wydruk">
									<xsl:text>IE529</xsl:text>
									<xsl:if test="@NrWlasny != ''">
										<xsl:text> </xsl:text>
										<span class="kod"><xsl:value-of select="@NrWlasny"/></span>
									</xsl:if>
									<xsl:for-each select="ecs:Zwolnienie/@MRN[. != '']">
										<xsl:text> · MRN: </xsl:text>
										<span class="kod"><xsl:value-of select="."/></span>
									</xsl:for-each>
								</td>
							</tr>
						</thead>
						<tbody>
							<tr>
								<td>
					<table>
						<tr>
							<td class="tytulowa">
								<span class="Tytul">Zwolnienie do procedury wywozu (IE529)</span>
								<xsl:if test="@NrWlasny != ''">
									<xsl:text> </xsl:text>
									<span class="para">
										<span class="OpisWart">o numerze</span>
										<xsl:text>&#160;</xsl:text>
										<span class="WartoscDuza liczba"><xsl:value-of select="@NrWlasny"/></span>
									</span>
								</xsl:if>
							</td>
						</tr>
					</table>
					<xsl:for-each select="ecs:Zwolnienie">
						<!-- Identification block: numbers | dates and place | control result -->
						<table class="blok">
							<tr>
								<td class="lewagora">
									<xsl:if test="@NrWlasny != ''">
										<div class="pole">
											<span class="OpisWart">Nr dokumentu IE515:</span><br/>
											<span class="Wartosc kod"><xsl:value-of select="@NrWlasny"/></span>
										</div>
									</xsl:if>
									<xsl:if test="@MRN != ''">
										<div class="pole">
											<span class="OpisWart">MRN:</span><br/>
											<span class="WartoscDuza kod"><xsl:value-of select="@MRN"/></span>
										</div>
									</xsl:if>
									<xsl:if test="@P1a != '' or @P1b != ''">
										<div class="pole">
											<span class="OpisWart">Deklaracja:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc"><xsl:value-of select="@P1a"/><xsl:text> </xsl:text><xsl:value-of select="@P1b"/></span>
										</div>
									</xsl:if>
								</td>
								<td class="prawagora">
									<xsl:if test="@DataPrzyjecia != '' or @DataZwolnienia != ''">
										<div class="pole">
											<span class="OpisWart">Daty:</span><br/>
											<xsl:for-each select="@DataPrzyjecia[. != '']">
												<span class="para">
													<span class="OpisWart">zgłoszenia:</span><xsl:text>&#160;</xsl:text>
													<span class="Wartosc liczba">
														<xsl:value-of select="format-number(substring(.,1,4),'0000','format1')"/>
														<xsl:text>-</xsl:text>
														<xsl:value-of select="format-number(substring(.,6,2),'00','format1')"/>
														<xsl:text>-</xsl:text>
														<xsl:value-of select="format-number(substring(.,9,2),'00','format1')"/>
														<xsl:if test="substring(.,11,1) = 'T'">
															<xsl:text> </xsl:text>
															<xsl:value-of select="format-number(substring(.,12,2),'00','format1')"/>
															<xsl:text>:</xsl:text>
															<xsl:value-of select="format-number(substring(.,15,2),'00','format1')"/>
														</xsl:if>
														<xsl:variable name="strefa" select="substring(., 11 + 9 * (substring(.,11,1) = 'T'))"/>
														<xsl:choose>
															<xsl:when test="contains($strefa,'Z')"><xsl:text> UTC</xsl:text></xsl:when>
															<xsl:when test="contains($strefa,'+')">
																<xsl:text> UTC+</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'+'),1,2),'00','format1')"/>
																<xsl:text>:</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'+'),4,2),'00','format1')"/>
															</xsl:when>
															<xsl:when test="contains($strefa,'-')">
																<xsl:text> UTC-</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'-'),1,2),'00','format1')"/>
																<xsl:text>:</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'-'),4,2),'00','format1')"/>
															</xsl:when>
														</xsl:choose>
													</span>
												</span>
											</xsl:for-each>
											<xsl:for-each select="@DataZwolnienia[. != '']">
												<span>
													<span class="OpisWart dalej">, zwolnienia:</span><xsl:text>&#160;</xsl:text>
													<span class="Wartosc liczba">
														<xsl:value-of select="format-number(substring(.,1,4),'0000','format1')"/>
														<xsl:text>-</xsl:text>
														<xsl:value-of select="format-number(substring(.,6,2),'00','format1')"/>
														<xsl:text>-</xsl:text>
														<xsl:value-of select="format-number(substring(.,9,2),'00','format1')"/>
														<xsl:if test="substring(.,11,1) = 'T'">
															<xsl:text> </xsl:text>
															<xsl:value-of select="format-number(substring(.,12,2),'00','format1')"/>
															<xsl:text>:</xsl:text>
															<xsl:value-of select="format-number(substring(.,15,2),'00','format1')"/>
														</xsl:if>
														<xsl:variable name="strefa" select="substring(., 11 + 9 * (substring(.,11,1) = 'T'))"/>
														<xsl:choose>
															<xsl:when test="contains($strefa,'Z')"><xsl:text> UTC</xsl:text></xsl:when>
															<xsl:when test="contains($strefa,'+')">
																<xsl:text> UTC+</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'+'),1,2),'00','format1')"/>
																<xsl:text>:</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'+'),4,2),'00','format1')"/>
															</xsl:when>
															<xsl:when test="contains($strefa,'-')">
																<xsl:text> UTC-</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'-'),1,2),'00','format1')"/>
																<xsl:text>:</xsl:text>
																<xsl:value-of select="format-number(substring(substring-after($strefa,'-'),4,2),'00','format1')"/>
															</xsl:when>
														</xsl:choose>
													</span>
												</span>
											</xsl:for-each>
										</div>
									</xsl:if>
									<xsl:if test="$Komunikat/@EmailPodmiotu != ''">
										<div class="pole">
											<span class="OpisWart">Adres email odbiorcy:</span><br/>
											<span class="Wartosc kod"><xsl:value-of select="$Komunikat/@EmailPodmiotu"/></span>
										</div>
									</xsl:if>
									<xsl:if test="$Komunikat/@PlacowkaPodmiotu != ''">
										<div class="pole">
											<span class="OpisWart">Placówka podmiotu:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="$Komunikat/@PlacowkaPodmiotu"/></span>
										</div>
									</xsl:if>
									<xsl:for-each select="ecs:MiejsceData">
										<div class="pole">
											<span class="OpisWart">Miejsce i data zgłoszenia:</span><br/>
											<span class="Wartosc">
												<xsl:value-of select="@Miejsce"/>
												<xsl:for-each select="@Data[. != '']">
													<xsl:text>, </xsl:text>
													<span class="liczba">
														<xsl:value-of select="format-number(substring(.,1,4),'0000','format1')"/>
														<xsl:text>-</xsl:text>
														<xsl:value-of select="format-number(substring(.,6,2),'00','format1')"/>
														<xsl:text>-</xsl:text>
														<xsl:value-of select="format-number(substring(.,9,2),'00','format1')"/>
													</span>
												</xsl:for-each>
											</span>
											<br/>
											<span class="Wartosc"><xsl:value-of select="@NazwiskoImie"/></span>
											<xsl:if test="@Stanowisko != ''">
												<xsl:text>, </xsl:text>
												<span class="Wartosc"><xsl:value-of select="@Stanowisko"/></span>
											</xsl:if>
											<xsl:if test="@Telefon != ''">
												<br/>
												<span class="OpisWart">tel.</span><xsl:text>&#160;</xsl:text>
												<span class="Wartosc kod"><xsl:value-of select="@Telefon"/></span>
											</xsl:if>
										</div>
									</xsl:for-each>
								</td>
								<xsl:if test="ecs:WynikKontroli[@Kod != '' or @Termin != '']">
								<td class="wyniki">
									<xsl:for-each select="ecs:WynikKontroli">
										<xsl:if test="@Kod != ''">
											<div class="pole">
												<span class="OpisWart">Wyniki kontroli:</span><br/>
												<span class="Wartosc">
													<xsl:choose>
														<xsl:when test="@Kod = 'A1'">Zgodnie (w miejscu wyjścia/przeznaczenia)</xsl:when>
														<xsl:when test="@Kod = 'A2'">Uznano za zgodnie (w miejscu wyjścia/przeznaczenia)</xsl:when>
														<xsl:when test="@Kod = 'A3'">Procedura uproszczona (w miejscu wyjścia)</xsl:when>
														<xsl:when test="@Kod = 'A4'">Drobne nieprawidłowości bez następstw (w miejscu przeznaczenia)</xsl:when>
														<xsl:when test="@Kod = 'A5'">Pobrano opłaty</xsl:when>
														<xsl:when test="@Kod = 'B1'">Niezgodne</xsl:when>
													</xsl:choose>
													<xsl:text> (</xsl:text>
													<xsl:value-of select="@Kod"/>
													<xsl:text>)</xsl:text>
												</span>
											</div>
										</xsl:if>
										<xsl:for-each select="@Termin[. != '']">
											<div class="pole">
												<span class="OpisWart">Termin wyprowadzenia:</span><br/>
												<span class="Wartosc liczba">
													<xsl:value-of select="format-number(substring(.,1,4),'0000','format1')"/>
													<xsl:text>-</xsl:text>
													<xsl:value-of select="format-number(substring(.,6,2),'00','format1')"/>
													<xsl:text>-</xsl:text>
													<xsl:value-of select="format-number(substring(.,9,2),'00','format1')"/>
												</span>
											</div>
										</xsl:for-each>
									</xsl:for-each>
								</td>
								</xsl:if>
							</tr>
						</table>

						<!-- Summary of the declaration; its heading stays with the parties -->
						<div class="razem">
						<table class="sekcja">
							<tr>
								<td class="naglowek"><span class="OpisWart">Podsumowanie zgłoszenia:</span></td>
							</tr>
						</table>
						<xsl:if test="ecs:Nadawca or ecs:Odbiorca">
							<table class="podmioty">
								<tr>
									<xsl:for-each select="ecs:*[self::ecs:Nadawca or self::ecs:Odbiorca]">
										<td>
											<xsl:choose>
												<xsl:when test="local-name() = 'Nadawca'"><span class="OpisWart">Nadawca:</span></xsl:when>
												<xsl:otherwise><span class="OpisWart">Odbiorca:</span></xsl:otherwise>
											</xsl:choose>
											<br/>
											<span class="Wartosc">
												<xsl:variable name="przedForma" select="string-length(substring-before(concat(translate(@Nazwa, 'S', 's'), ' sp. '), ' sp. '))"/>
												<xsl:value-of select="substring(@Nazwa, 1, $przedForma)"/>
												<xsl:if test="$przedForma &lt; string-length(@Nazwa)">
													<xsl:text> </xsl:text>
													<span class="forma"><xsl:value-of select="substring(@Nazwa, $przedForma + 2)"/></span>
												</xsl:if>
											</span><br/>
											<span class="Wartosc"><xsl:value-of select="@UlicaNumer"/></span><br/>
											<span class="Wartosc">
												<span class="kod"><xsl:value-of select="@KodPocztowy"/></span>
												<xsl:text> </xsl:text>
												<xsl:value-of select="@Miejscowosc"/>
												<xsl:if test="@Kraj != ''">
													<xsl:text>, </xsl:text>
													<xsl:value-of select="@Kraj"/>
												</xsl:if>
											</span>
											<xsl:if test="@TIN != ''">
												<br/><span class="OpisWart">TIN:</span><xsl:text>&#160;</xsl:text>
												<span class="Wartosc kod"><xsl:value-of select="@TIN"/></span>
											</xsl:if>
											<xsl:if test="@Regon != ''">
												<br/><span class="OpisWart">REGON:</span><xsl:text>&#160;</xsl:text>
												<span class="Wartosc kod"><xsl:value-of select="@Regon"/></span>
											</xsl:if>
											<xsl:if test="@EORI != ''">
												<br/><span class="OpisWart">EORI:</span><xsl:text>&#160;</xsl:text>
												<span class="Wartosc kod"><xsl:value-of select="@EORI"/></span>
											</xsl:if>
										</td>
									</xsl:for-each>
								</tr>
							</table>
						</xsl:if>
						</div>
						<table class="lista">
							<xsl:if test="@UCWywozu != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Urząd celny wywozu:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@UCWywozu"/></span></td>
								</tr>
							</xsl:if>
							<xsl:if test="@UCWyprowadzenia != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Urząd celny wyprowadzenia:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@UCWyprowadzenia"/></span></td>
								</tr>
							</xsl:if>
							<xsl:for-each select="ecs:UCKontrolny">
								<tr>
									<td class="lewagora"><span class="OpisWart">Urząd kontrolny:</span></td>
									<td>
										<xsl:if test="@UC != ''">
											<span class="Wartosc kod"><xsl:value-of select="@UC"/></span>
											<xsl:text> </xsl:text>
										</xsl:if>
										<span class="Wartosc"><xsl:value-of select="@Nazwa"/></span><br/>
										<span class="Wartosc">
											<xsl:value-of select="@UlicaNumer"/>
											<xsl:text>, </xsl:text>
											<span class="kod"><xsl:value-of select="@KodPocztowy"/></span>
											<xsl:text> </xsl:text>
											<xsl:value-of select="@Miejscowosc"/>
											<xsl:if test="@Kraj != ''">
												<xsl:text>, </xsl:text>
												<xsl:value-of select="@Kraj"/>
											</xsl:if>
										</span>
									</td>
								</tr>
							</xsl:for-each>
							<xsl:if test="@LiczbaPozycji != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Liczba pozycji towarowych:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@LiczbaPozycji"/></span></td>
								</tr>
							</xsl:if>
							<xsl:if test="@LiczbaOpakowan != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Liczba opakowań:</span></td>
									<td><span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@LiczbaOpakowan,'+',''),'# ##0','format1')"/></span></td>
								</tr>
							</xsl:if>
							<xsl:for-each select="ecs:ZglaszajacyPrzedstawiciel">
								<tr>
									<td class="lewagora"><span class="OpisWart">Zgłaszający przedstawiciel:<br/>przedstawicielstwo:</span></td>
									<td>
										<span class="Wartosc kod"><xsl:value-of select="@Przedstawicielstwo"/></span>
										<xsl:if test="@Wskaznik != ''">
											<xsl:text> </xsl:text>
											<span class="OpisWart">wskaźnik:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Wskaznik"/></span>
										</xsl:if>
										<br/>
										<span class="Wartosc">
											<xsl:variable name="przedForma" select="string-length(substring-before(concat(translate(@Nazwa, 'S', 's'), ' sp. '), ' sp. '))"/>
											<xsl:value-of select="substring(@Nazwa, 1, $przedForma)"/>
											<xsl:if test="$przedForma &lt; string-length(@Nazwa)">
												<xsl:text> </xsl:text>
												<span class="forma"><xsl:value-of select="substring(@Nazwa, $przedForma + 2)"/></span>
											</xsl:if>
										</span><br/>
										<span class="Wartosc">
											<xsl:value-of select="@UlicaNumer"/>
											<xsl:text>, </xsl:text>
											<span class="kod"><xsl:value-of select="@KodPocztowy"/></span>
											<xsl:text> </xsl:text>
											<xsl:value-of select="@Miejscowosc"/>
											<xsl:if test="@Kraj != ''">
												<xsl:text>, </xsl:text>
												<xsl:value-of select="@Kraj"/>
											</xsl:if>
										</span>
										<br/>
										<xsl:if test="@TIN != ''">
											<span class="OpisWart">TIN:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@TIN"/></span><xsl:text>   </xsl:text>
										</xsl:if>
										<xsl:if test="@Regon != ''">
											<span class="OpisWart">REGON:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Regon"/></span><xsl:text>   </xsl:text>
										</xsl:if>
										<xsl:if test="@EORI != ''">
											<span class="OpisWart">EORI:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@EORI"/></span>
										</xsl:if>
										<xsl:if test="@NrWpisu != ''">
											<br/>
											<span class="OpisWart">Numer wpisu na listę agentów celnych:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@NrWpisu"/></span>
										</xsl:if>
										<xsl:for-each select="@DataWpisu[. != '']">
											<br/>
											<span class="OpisWart">Data wpisu:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc liczba">
												<xsl:value-of select="format-number(substring(.,1,4),'0000','format1')"/>
												<xsl:text>-</xsl:text>
												<xsl:value-of select="format-number(substring(.,6,2),'00','format1')"/>
												<xsl:text>-</xsl:text>
												<xsl:value-of select="format-number(substring(.,9,2),'00','format1')"/>
											</span>
										</xsl:for-each>
									</td>
								</tr>
							</xsl:for-each>
							<xsl:if test="@MasaBrutto != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Masa brutto:</span></td>
									<td><span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@MasaBrutto,'+',''),'# ##0,000','format1')"/> kg</span></td>
								</tr>
							</xsl:if>
							<xsl:if test="@KrajWysylki != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Kraj wysyłki:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@KrajWysylki"/></span></td>
								</tr>
							</xsl:if>
							<xsl:if test="@KrajPrzeznaczenia != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Kraj przeznaczenia:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@KrajPrzeznaczenia"/></span></td>
								</tr>
							</xsl:if>
							<xsl:if test="@SpecyficzneOkolicznosci != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Specyficzne okoliczności:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@SpecyficzneOkolicznosci"/></span></td>
								</tr>
							</xsl:if>
							<xsl:if test="@CRN != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">CRN:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@CRN"/></span></td>
								</tr>
							</xsl:if>
							<xsl:for-each select="ecs:TransportWewnetrzny">
								<tr>
									<td class="lewagora"><span class="OpisWart">Transport wewnętrzny:</span></td>
									<td>
										<span class="OpisWart">rodzaj:</span><xsl:text>&#160;</xsl:text>
										<span class="Wartosc kod"><xsl:value-of select="@Rodzaj"/></span>
										<xsl:if test="@Znaki != ''">
											<xsl:text> </xsl:text>
											<span class="OpisWart">znaki:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Znaki"/></span>
										</xsl:if>
									</td>
								</tr>
							</xsl:for-each>
							<!-- Whether the goods cross the border in containers is told with the
							     means of transport at the border, in the same row. -->
							<xsl:if test="ecs:TransportNaGranicy or @Kontenery != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Transport na granicy:</span></td>
									<td>
										<xsl:for-each select="ecs:TransportNaGranicy">
											<span class="OpisWart">rodzaj:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Rodzaj"/></span>
											<xsl:if test="@Znaki != ''">
												<xsl:text> </xsl:text>
												<span class="OpisWart">znaki:</span><xsl:text>&#160;</xsl:text>
												<span class="Wartosc kod"><xsl:value-of select="@Znaki"/></span>
											</xsl:if>
											<xsl:if test="@Kraj != ''">
												<xsl:text> </xsl:text>
												<span class="OpisWart">kraj:</span><xsl:text>&#160;</xsl:text>
												<span class="Wartosc kod"><xsl:value-of select="@Kraj"/></span>
											</xsl:if>
										</xsl:for-each>
										<xsl:if test="@Kontenery != ''">
											<xsl:if test="ecs:TransportNaGranicy"><br/></xsl:if>
											<span class="Wartosc">
												<xsl:choose>
													<xsl:when test="@Kontenery = '1' or @Kontenery = 'true'">Kontenery</xsl:when>
													<xsl:otherwise>Brak kontenerów</xsl:otherwise>
												</xsl:choose>
											</span>
										</xsl:if>
									</td>
								</tr>
							</xsl:if>
							<xsl:for-each select="ecs:WarunkiDostawy">
								<tr>
									<td class="lewagora"><span class="OpisWart">Warunki dostawy:</span></td>
									<td>
										<span class="Wartosc kod"><xsl:value-of select="@Kod"/></span>
										<xsl:text> </xsl:text>
										<span class="Wartosc kod"><xsl:value-of select="@Miejsce"/></span>
										<xsl:if test="@MiejsceKod != ''">
											<xsl:text> </xsl:text>
											<span class="OpisWart">kod miejsca:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@MiejsceKod"/></span>
										</xsl:if>
									</td>
								</tr>
							</xsl:for-each>
							<xsl:for-each select="ecs:Lokalizacja[@UC != '' or @Miejsce != '' or @Opis != '']">
								<tr>
									<td class="lewagora"><span class="OpisWart">Lokalizacja towaru:</span></td>
									<td>
										<xsl:if test="@UC != ''">
											<span class="OpisWart">urząd:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@UC"/></span><xsl:text> </xsl:text>
										</xsl:if>
										<xsl:if test="@Miejsce != ''">
											<span class="OpisWart">miejsce:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Miejsce"/></span><xsl:text> </xsl:text>
										</xsl:if>
										<xsl:if test="@Opis != ''">
											<br/><span class="Wartosc"><xsl:value-of select="@Opis"/></span>
										</xsl:if>
									</td>
								</tr>
							</xsl:for-each>
							<!-- The storage note stands in the storage place's row. -->
							<xsl:if test="ecs:MiejsceSkladowania[@Miejsce != '' or @Opis != ''] or @Skladowanie != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Miejsce składowania:</span></td>
									<td>
										<xsl:for-each select="ecs:MiejsceSkladowania[@Miejsce != '' or @Opis != '']">
											<xsl:if test="@Miejsce != ''">
												<span class="Wartosc kod"><xsl:value-of select="@Miejsce"/></span><xsl:text> </xsl:text>
											</xsl:if>
											<xsl:if test="@Opis != ''">
												<span class="Wartosc"><xsl:value-of select="@Opis"/></span>
											</xsl:if>
										</xsl:for-each>
										<xsl:if test="@Skladowanie != ''">
											<xsl:if test="ecs:MiejsceSkladowania[@Miejsce != '' or @Opis != '']"><br/></xsl:if>
											<span class="Wartosc">
												<xsl:choose>
													<xsl:when test="@Skladowanie = '1' or @Skladowanie = 'true'">Towar wyprowadzany na podstawie manifestów eksportowych</xsl:when>
													<xsl:otherwise>Bez składowania</xsl:otherwise>
												</xsl:choose>
											</span>
										</xsl:if>
									</td>
								</tr>
							</xsl:if>
							<xsl:if test="ecs:Trasa[@Kraj != '']">
								<tr>
									<td class="lewagora"><span class="OpisWart">Planowana trasa:</span></td>
									<td>
										<span class="Wartosc">
											<xsl:for-each select="ecs:Trasa[@Kraj != '']">
												<xsl:if test="position() &gt; 1"><xsl:text> – </xsl:text></xsl:if>
												<xsl:value-of select="@Kraj"/>
											</xsl:for-each>
										</span>
									</td>
								</tr>
							</xsl:if>
							<xsl:for-each select="ecs:SkladCelny">
								<tr>
									<td class="lewagora"><span class="OpisWart">Skład celny: typ</span></td>
									<td>
										<span class="Wartosc kod"><xsl:value-of select="@Typ"/></span>
										<xsl:text> </xsl:text>
										<span class="OpisWart">kod:</span><xsl:text>&#160;</xsl:text>
										<span class="Wartosc kod"><xsl:value-of select="@Miejsce"/></span>
										<xsl:if test="@Kraj != ''">
											<xsl:text> </xsl:text>
											<span class="OpisWart">kraj:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Kraj"/></span>
										</xsl:if>
									</td>
								</tr>
							</xsl:for-each>
							<xsl:for-each select="ecs:Transakcja[@Wartosc != '' or @Kurs != '' or @Rodzaj != '' or @Waluta != '']">
								<tr>
									<td class="lewagora"><span class="OpisWart">Transakcja:</span></td>
									<td>
										<xsl:if test="@Wartosc != ''">
											<span class="Wartosc liczba">
												<xsl:value-of select="format-number(translate(@Wartosc,'+',''),'# ##0,00','format1')"/>
												<xsl:text> </xsl:text>
												<xsl:choose>
													<xsl:when test="@Waluta != ''"><xsl:value-of select="@Waluta"/></xsl:when>
													<xsl:otherwise>PLN</xsl:otherwise>
												</xsl:choose>
											</span>
											<xsl:text> </xsl:text>
										</xsl:if>
										<xsl:if test="not(@Wartosc != '') and @Waluta != ''">
											<span class="OpisWart">waluta:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Waluta"/></span><xsl:text> </xsl:text>
										</xsl:if>
										<xsl:if test="@Kurs != ''">
											<span class="OpisWart">kurs:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@Kurs,'+',''),'0,#####','format1')"/></span><xsl:text> </xsl:text>
										</xsl:if>
										<xsl:if test="@Rodzaj != ''">
											<span class="OpisWart">rodzaj:</span><xsl:text>&#160;</xsl:text>
											<span class="Wartosc kod"><xsl:value-of select="@Rodzaj"/></span>
										</xsl:if>
									</td>
								</tr>
							</xsl:for-each>
							<xsl:if test="@SumaOplat != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Suma opłat (PLN):</span></td>
									<td><span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@SumaOplat,'+',''),'# ##0,00','format1')"/></span></td>
								</tr>
							</xsl:if>
							<xsl:if test="@OplatyTransportoweMP != ''">
								<tr>
									<td class="lewagora"><span class="OpisWart">Metoda płatności opłat transportowych:</span></td>
									<td><span class="Wartosc kod"><xsl:value-of select="@OplatyTransportoweMP"/></span></td>
								</tr>
							</xsl:if>
							<xsl:if test="ecs:PlatnoscOdroczona[@Nr != '']">
								<tr>
									<td class="lewagora"><span class="OpisWart">Płatność odroczona:</span></td>
									<td>
										<xsl:for-each select="ecs:PlatnoscOdroczona[@Nr != '']">
											<xsl:if test="position() &gt; 1"><br/></xsl:if>
											<span class="Wartosc kod"><xsl:value-of select="@Nr"/></span>
										</xsl:for-each>
									</td>
								</tr>
							</xsl:if>
							<xsl:for-each select="ecs:ZamknieciaCelne">
								<tr>
									<td class="lewagora"><span class="OpisWart">Zamknięcia celne:</span></td>
									<td>
										<span class="OpisWart">liczba:</span><xsl:text>&#160;</xsl:text>
										<span class="Wartosc kod"><xsl:value-of select="@Liczba"/></span>
										<xsl:if test="ecs:Zamkniecie[@Nr != '']">
											<br/>
											<span class="OpisWart">numery:</span><xsl:text>&#160;</xsl:text>
											<xsl:for-each select="ecs:Zamkniecie[@Nr != '']">
												<xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
												<span class="Wartosc liczba"><xsl:value-of select="@Nr"/></span>
											</xsl:for-each>
										</xsl:if>
									</td>
								</tr>
							</xsl:for-each>
						</table>

						<!-- Goods items: on the screen under the heading and the column heads; printed,
						     the first item's row carries them (see the print rules). -->
						<!-- Printed, the goods' frame keeps room for the column heads at the top of
						     the pages they go on to (see the print rules). -->
						<table class="ramka">
							<thead><tr><td></td></tr></thead>
							<tbody><tr><td>
						<table class="towary">
							<colgroup>
								<col class="waska"/>
								<col class="waska"/>
								<col/>
								<col class="waska"/>
							</colgroup>
							<thead>
								<tr>
									<td class="naglowek" colspan="4"><span class="OpisWart">Pozycje towarowe:</span></td>
								</tr>
								<tr>
									<th class="iloscszczeg" rowspan="3"><span class="OpisWart">Nr</span></th>
									<th rowspan="3"><span class="OpisWart">Kod CN</span></th>
									<th><span class="OpisWart">Opis towaru</span></th>
									<th class="kwota"><span class="OpisWart">Wart. stat.</span></th>
								</tr>
								<tr>
									<th colspan="2"><span class="OpisWart">Dokumenty</span></th>
								</tr>
								<tr>
									<th colspan="2"><span class="OpisWart">Inne</span></th>
								</tr>
							</thead>
							<!-- Printed, the column heads of the pages the goods go on to (see the print rules) -->
							<tfoot>
								<tr>
									<td class="iloscszczeg"><div class="glowka-cd" data-napis="Nr"></div></td>
									<td><div class="glowka-cd" data-napis="Kod CN"></div></td>
									<td colspan="2"><div class="glowka-cd wiersz-cd" data-napis="Opis towaru / Dokumenty / Inne" data-prawa="Wart. stat."></div></td>
								</tr>
							</tfoot>
							<xsl:for-each select="ecs:Towar">
								<xsl:variable name="Towar" select="."/>
								<xsl:variable name="PierwszyTowar" select="position() = 1"/>
								<xsl:variable name="Dokumenty" select="ecs:*[self::ecs:DokumentPoprzedni or self::ecs:DokumentPoprzedniProcGosp or self::ecs:DokumentWymagany]"/>
								<!-- The documents in one step, not kind by kind: a union of two long lists costs their product.
								     Each further row begins at its first document and holds that one and the siblings after it
								     up to a row's worth (20), each named by its own position: only a position written out stops a
								     step early, where a range walks on to the last sibling. So a row costs the same however many
								     documents the item has. That counts the documents while nothing else stands between them, as
								     the schema orders them; an item with other elements between them is counted out document by
								     document while it keeps to the schema's 207, and beyond that its rows are windows of 20
								     siblings, which may hold fewer documents. -->
								<xsl:variable name="Rozpietosc" select="count($Dokumenty[1]/following-sibling::*) - count($Dokumenty[last()]/following-sibling::*) + 1"/>
								<xsl:variable name="WOknach" select="$Rozpietosc = count($Dokumenty) or count($Dokumenty) &gt; 207"/>
								<xsl:variable name="Okna" select="($Dokumenty[1] | $Dokumenty[1]/following-sibling::*)[$WOknach][position() &lt;= $Rozpietosc]"/>
								<xsl:variable name="PierwszeOkno" select="$Okna[1]"/>
								<xsl:variable name="Odliczane" select="$Dokumenty[not($WOknach)]"/>
								<tbody>
								<!-- The item's row, and a row for each further batch of its documents -->
								<xsl:for-each select=". | $Okna[position() &gt; $DokumentowWWierszu][position() mod $DokumentowWWierszu = 1][(. | following-sibling::*[1] | following-sibling::*[2] | following-sibling::*[3] | following-sibling::*[4] | following-sibling::*[5] | following-sibling::*[6] | following-sibling::*[7] | following-sibling::*[8] | following-sibling::*[9] | following-sibling::*[10] | following-sibling::*[11] | following-sibling::*[12] | following-sibling::*[13] | following-sibling::*[14] | following-sibling::*[15] | following-sibling::*[16] | following-sibling::*[17] | following-sibling::*[18] | following-sibling::*[19])[self::ecs:DokumentPoprzedni or self::ecs:DokumentPoprzedniProcGosp or self::ecs:DokumentWymagany]] | $Odliczane[position() &gt; $DokumentowWWierszu][position() mod $DokumentowWWierszu = 1]">
									<xsl:variable name="Wiersz" select="position()"/>
									<xsl:variable name="Ostatni" select="position() = last()"/>
									<xsl:variable name="Okno" select="$PierwszeOkno[$Wiersz = 1] | self::*[$Wiersz &gt; 1][$WOknach]"/>
									<xsl:variable name="Partia" select="($Okno | $Okno/following-sibling::*[1] | $Okno/following-sibling::*[2] | $Okno/following-sibling::*[3] | $Okno/following-sibling::*[4] | $Okno/following-sibling::*[5] | $Okno/following-sibling::*[6] | $Okno/following-sibling::*[7] | $Okno/following-sibling::*[8] | $Okno/following-sibling::*[9] | $Okno/following-sibling::*[10] | $Okno/following-sibling::*[11] | $Okno/following-sibling::*[12] | $Okno/following-sibling::*[13] | $Okno/following-sibling::*[14] | $Okno/following-sibling::*[15] | $Okno/following-sibling::*[16] | $Okno/following-sibling::*[17] | $Okno/following-sibling::*[18] | $Okno/following-sibling::*[19])[self::ecs:DokumentPoprzedni or self::ecs:DokumentPoprzedniProcGosp or self::ecs:DokumentWymagany] | $Odliczane[position() &gt; $DokumentowWWierszu * ($Wiersz - 1) and position() &lt;= $DokumentowWWierszu * $Wiersz]"/>
									<tr>
										<xsl:if test="$Wiersz &gt; 1"><xsl:attribute name="class">ciag</xsl:attribute></xsl:if>
										<td class="iloscszczeg nr">
											<xsl:if test="$PierwszyTowar and $Wiersz = 1">
												<div class="druk pasek" data-napis="Pozycje towarowe:"></div>
												<div class="druk glowka" data-napis="Nr"></div>
											</xsl:if>
											<xsl:if test="$Wiersz = 1"><span class="Wartosc kod"><xsl:value-of select="$Towar/@Nr"/></span></xsl:if>
										</td>
										<td class="kody">
											<xsl:if test="$PierwszyTowar and $Wiersz = 1">
												<div class="druk pasek"></div>
												<div class="druk glowka" data-napis="Kod CN"></div>
											</xsl:if>
											<xsl:for-each select="$Towar">
												<xsl:choose>
													<xsl:when test="$Wiersz = 1">
													<div class="kod">
														<span class="Wartosc kod">
															<xsl:value-of select="@KodTowarowy"/>
															<xsl:if test="@KodTaric != ''">
																<xsl:text> </xsl:text>
																<xsl:value-of select="@KodTaric"/>
															</xsl:if>
														</span>
														<xsl:for-each select="ecs:KodDodatkowyUE[@Kod != '']">
															<br/><span class="OpisWart">UE:</span><xsl:text>&#160;</xsl:text>
															<span class="Wartosc kod"><xsl:value-of select="@Kod"/></span>
														</xsl:for-each>
														<xsl:for-each select="ecs:KodDodatkowyPL[@Kod != '']">
															<br/><span class="OpisWart">PL:</span><xsl:text>&#160;</xsl:text>
															<span class="Wartosc kod"><xsl:value-of select="@Kod"/></span>
														</xsl:for-each>
													</div>
													</xsl:when>
													<xsl:otherwise>
														<span class="ciag">
															<xsl:text>poz. </xsl:text>
															<xsl:value-of select="@Nr"/>
															<xsl:text> – cd.</xsl:text>
														</span>
													</xsl:otherwise>
												</xsl:choose>
											</xsl:for-each>
										</td>
										<td class="glowna" colspan="2">
											<xsl:if test="$PierwszyTowar and $Wiersz = 1">
												<div class="druk pasek"></div>
												<div class="druk glowka wiersze">
													<div class="druk-wiersz" data-napis="Opis towaru" data-prawa="Wart. stat."></div>
													<div class="druk-wiersz" data-napis="Dokumenty"></div>
													<div class="druk-wiersz" data-napis="Inne"></div>
												</div>
											</xsl:if>
											<xsl:for-each select="$Towar[$Wiersz = 1]">
												<div class="opis">
													<div class="tekst">
													<span class="Wartosc"><xsl:value-of select="@OpisTowaru"/></span>
													</div>
													<div class="kwota">
													<xsl:for-each select="ecs:WartoscTowaru">
														<span class="Wartosc liczba">
															<xsl:value-of select="format-number(translate(@WartoscStatystyczna,'+',''),'# ##0,00','format1')"/>
															<xsl:if test="@Waluta != ''">
																<xsl:text> </xsl:text>
																<xsl:value-of select="@Waluta"/>
															</xsl:if>
														</span>
													</xsl:for-each>
													</div>
												</div>
											</xsl:for-each>
											<xsl:if test="$Partia">
												<div class="dokumenty">
													<xsl:for-each select="$Partia">
														<div>
															<span class="OpisWart">
																<xsl:choose>
																	<xsl:when test="local-name() = 'DokumentPoprzedni'">poprzedni:</xsl:when>
																	<xsl:when test="local-name() = 'DokumentPoprzedniProcGosp'">poprzedni (proc. gosp.):</xsl:when>
																	<xsl:otherwise>wymagany:</xsl:otherwise>
																</xsl:choose>
															</span><xsl:text>&#160;</xsl:text>
															<span class="Wartosc kod"><xsl:value-of select="@Kod"/></span><xsl:text> </xsl:text>
															<span class="Wartosc kod"><xsl:value-of select="@Nr"/></span>
														</div>
													</xsl:for-each>
												</div>
											</xsl:if>
											<xsl:for-each select="$Towar[$Ostatni]">
												<div class="reszta">
													<xsl:if test="@CRN != ''">
														<div><span class="OpisWart">CRN:</span><xsl:text>&#160;</xsl:text><span class="Wartosc kod"><xsl:value-of select="@CRN"/></span></div>
													</xsl:if>
													<xsl:for-each select="ecs:InformacjaDodatkowa">
														<div>
															<span class="OpisWart">Informacja dodatkowa:</span><xsl:text>&#160;</xsl:text>
															<span class="Wartosc kod"><xsl:value-of select="@Kod"/></span>
															<xsl:if test="@Tekst != ''">
																<xsl:text> </xsl:text>
																<span class="Wartosc"><xsl:value-of select="@Tekst"/></span>
															</xsl:if>
														</div>
													</xsl:for-each>
													<xsl:if test="ecs:IloscTowaru or @IloscUzupelniajacaJm != ''">
														<div>
															<xsl:for-each select="ecs:IloscTowaru">
																<span class="para">
																	<span class="OpisWart">Ilość:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@Ilosc,'+',''),'# ##0,#####','format1')"/></span>
																	<xsl:if test="@Jm != ''">
																		<xsl:text> </xsl:text>
																		<span class="Wartosc kod"><xsl:value-of select="@Jm"/></span>
																	</xsl:if>
																	<xsl:if test="@KwalifikatorJm != ''">
																		<xsl:text> </xsl:text>
																		<span class="Wartosc kod"><xsl:value-of select="@KwalifikatorJm"/></span>
																	</xsl:if>
																</span>
																<xsl:text> </xsl:text>
															</xsl:for-each>
															<xsl:if test="@IloscUzupelniajacaJm != ''">
																<span class="para">
																	<span class="OpisWart">Ilość w uzupełniającej jm:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@IloscUzupelniajacaJm,'+',''),'# ##0,###','format1')"/></span>
																</span>
															</xsl:if>
														</div>
													</xsl:if>
													<xsl:if test="@KrajWysylki != '' or @KrajPrzeznaczenia != '' or @KrajPochodzenia != ''">
														<div>
															<xsl:if test="@KrajWysylki != ''">
																<span class="para">
																	<span class="OpisWart">Kraj wysyłki:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc kod"><xsl:value-of select="@KrajWysylki"/></span>
																</span>
																<xsl:text> </xsl:text>
															</xsl:if>
															<xsl:if test="@KrajPrzeznaczenia != ''">
																<span class="para">
																	<span class="OpisWart">Kraj przeznaczenia:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc kod"><xsl:value-of select="@KrajPrzeznaczenia"/></span>
																</span>
																<xsl:text> </xsl:text>
															</xsl:if>
															<xsl:if test="@KrajPochodzenia != ''">
																<span class="para">
																	<span class="OpisWart">Kraj pochodzenia:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc kod"><xsl:value-of select="@KrajPochodzenia"/></span>
																</span>
															</xsl:if>
														</div>
													</xsl:if>
													<xsl:if test="@MasaBrutto != '' or @MasaNetto != ''">
														<div>
															<xsl:if test="@MasaBrutto != ''">
																<span class="para">
																	<span class="OpisWart">Masa brutto:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@MasaBrutto,'+',''),'# ##0,000','format1')"/> kg</span>
																</span>
																<xsl:text> </xsl:text>
															</xsl:if>
															<xsl:if test="@MasaNetto != ''">
																<span class="para">
																	<span class="OpisWart">Masa netto:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@MasaNetto,'+',''),'# ##0,000','format1')"/> kg</span>
																</span>
															</xsl:if>
														</div>
													</xsl:if>
													<xsl:if test="@ProceduraWnioskowana != '' or @ProceduraPoprzednia != '' or @ProceduraSzczegoly != ''">
														<div>
															<span class="OpisWart">Procedura:</span><xsl:text>&#160;</xsl:text>
															<span class="Wartosc">
																<xsl:value-of select="@ProceduraWnioskowana"/>
																<xsl:value-of select="@ProceduraPoprzednia"/>
																<xsl:if test="@ProceduraSzczegoly != ''">
																	<xsl:text> / </xsl:text>
																	<xsl:value-of select="@ProceduraSzczegoly"/>
																</xsl:if>
															</span>
														</div>
													</xsl:if>
													<!-- Fees are declared in złoty: said once over them, and in the label of their sum. -->
													<xsl:if test="ecs:Oplata">
														<div class="oplaty">
															<span class="OpisWart">Opłaty (PLN):</span>
															<xsl:for-each select="ecs:Oplata">
																<div>
																	<span class="para">
																		<span class="OpisWart">Opłata:</span><xsl:text>&#160;</xsl:text>
																		<span class="Wartosc kod"><xsl:value-of select="@Typ"/></span>
																	</span>
																	<xsl:if test="@Podstawa != ''">
																		<xsl:text> </xsl:text>
																		<span class="para">
																			<span class="OpisWart">podstawa:</span><xsl:text>&#160;</xsl:text>
																			<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@Podstawa,'+',''),'# ##0,00','format1')"/></span>
																		</span>
																	</xsl:if>
																	<xsl:if test="@Stawka != ''">
																		<xsl:text> </xsl:text>
																		<span class="para">
																			<span class="OpisWart">stawka:</span><xsl:text>&#160;</xsl:text>
																			<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@Stawka,'+',''),'# ##0,00','format1')"/></span>
																		</span>
																	</xsl:if>
																	<xsl:text> </xsl:text>
																	<span class="para">
																		<span class="OpisWart">kwota:</span><xsl:text>&#160;</xsl:text>
																		<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@Kwota,'+',''),'# ##0,00','format1')"/></span>
																	</span>
																	<xsl:if test="@MP != ''">
																		<xsl:text> </xsl:text>
																		<span class="para">
																			<span class="OpisWart">MP:</span><xsl:text>&#160;</xsl:text>
																			<span class="Wartosc kod"><xsl:value-of select="@MP"/></span>
																		</span>
																	</xsl:if>
																</div>
															</xsl:for-each>
														</div>
													</xsl:if>
													<xsl:if test="@SumaOplat != ''">
														<div><span class="OpisWart">Suma opłat (PLN):</span><xsl:text>&#160;</xsl:text><span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@SumaOplat,'+',''),'# ##0,00','format1')"/></span></div>
													</xsl:if>
													<xsl:if test="@TowarNiebezpieczny != ''">
														<div><span class="OpisWart">Towar niebezpieczny, kod UN:</span><xsl:text>&#160;</xsl:text><span class="Wartosc kod"><xsl:value-of select="@TowarNiebezpieczny"/></span></div>
													</xsl:if>
													<xsl:for-each select="ecs:*[self::ecs:Nadawca or self::ecs:Odbiorca]">
														<div>
															<xsl:choose>
																<xsl:when test="local-name() = 'Nadawca'"><span class="OpisWart">Nadawca:</span></xsl:when>
																<xsl:otherwise><span class="OpisWart">Odbiorca:</span></xsl:otherwise>
															</xsl:choose>
															<xsl:text> </xsl:text>
															<span class="Wartosc">
																	<xsl:variable name="przedForma" select="string-length(substring-before(concat(translate(@Nazwa, 'S', 's'), ' sp. '), ' sp. '))"/>
																	<xsl:value-of select="substring(@Nazwa, 1, $przedForma)"/>
																	<xsl:if test="$przedForma &lt; string-length(@Nazwa)">
																		<xsl:text> </xsl:text>
																		<span class="forma"><xsl:value-of select="substring(@Nazwa, $przedForma + 2)"/></span>
																	</xsl:if>
																<xsl:text>, </xsl:text>
																<xsl:value-of select="@UlicaNumer"/>
																<xsl:text>, </xsl:text>
																<span class="kod"><xsl:value-of select="@KodPocztowy"/></span>
																<xsl:text> </xsl:text>
																<xsl:value-of select="@Miejscowosc"/>
																<xsl:if test="@Kraj != ''">
																	<xsl:text>, </xsl:text>
																	<xsl:value-of select="@Kraj"/>
																</xsl:if>
															</span>
															<xsl:if test="@TIN != ''">
																<xsl:text> </xsl:text>
																<span class="para">
																	<span class="OpisWart">TIN:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc kod"><xsl:value-of select="@TIN"/></span>
																</span>
															</xsl:if>
															<xsl:if test="@Regon != ''">
																<xsl:text> </xsl:text>
																<span class="para">
																	<span class="OpisWart">REGON:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc kod"><xsl:value-of select="@Regon"/></span>
																</span>
															</xsl:if>
															<xsl:if test="@EORI != ''">
																<xsl:text> </xsl:text>
																<span class="para">
																	<span class="OpisWart">EORI:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc kod"><xsl:value-of select="@EORI"/></span>
																</span>
															</xsl:if>
														</div>
													</xsl:for-each>
													<xsl:for-each select="ecs:Opakowanie">
														<div>
															<span class="para">
																<span class="OpisWart">Opakowanie:</span><xsl:text>&#160;</xsl:text>
																<span class="Wartosc kod"><xsl:value-of select="@Rodzaj"/></span>
															</span>
															<xsl:if test="@LiczbaOpakowan != ''">
																<xsl:text> </xsl:text>
																<span class="para">
																	<span class="OpisWart">liczba:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@LiczbaOpakowan,'+',''),'# ##0','format1')"/></span>
																</span>
															</xsl:if>
															<xsl:if test="@LiczbaSztuk != ''">
																<xsl:text> </xsl:text>
																<span class="para">
																	<span class="OpisWart">sztuk:</span><xsl:text>&#160;</xsl:text>
																	<span class="Wartosc liczba"><xsl:value-of select="format-number(translate(@LiczbaSztuk,'+',''),'# ##0','format1')"/></span>
																</span>
															</xsl:if>
															<xsl:if test="@Znaki != ''">
																<xsl:text> </xsl:text>
																<span class="OpisWart">znaki:</span><xsl:text>&#160;</xsl:text>
																<span class="Wartosc kod"><xsl:value-of select="@Znaki"/></span>
															</xsl:if>
														</div>
													</xsl:for-each>
													<xsl:if test="ecs:Kontener[@Nr != '']">
														<div>
															<span class="OpisWart">Kontenery:</span><xsl:text>&#160;</xsl:text>
															<xsl:for-each select="ecs:Kontener[@Nr != '']">
																<xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
																<span class="Wartosc kod"><xsl:value-of select="@Nr"/></span>
															</xsl:for-each>
														</div>
													</xsl:if>
													<xsl:for-each select="ecs:WartoscTowaru/ecs:Korekta">
														<div>
															<span class="para">
																<span class="OpisWart">Korekta:</span><xsl:text>&#160;</xsl:text>
																<span class="Wartosc kod"><xsl:value-of select="@Kod"/></span>
															</span>
															<xsl:text> </xsl:text>
															<span class="para">
																<span class="OpisWart">kwota:</span><xsl:text>&#160;</xsl:text>
																<span class="Wartosc liczba">
																	<xsl:value-of select="format-number(translate(@Wartosc,'+',''),'# ##0,00','format1')"/>
																	<xsl:if test="../@Waluta != ''">
																		<xsl:text> </xsl:text>
																		<xsl:value-of select="../@Waluta"/>
																	</xsl:if>
																</span>
															</span>
														</div>
													</xsl:for-each>
													<xsl:if test="@OplatyTransportoweMP != ''">
														<div><span class="OpisWart">Metoda płatności opłat transportowych:</span><xsl:text>&#160;</xsl:text><span class="Wartosc kod"><xsl:value-of select="@OplatyTransportoweMP"/></span></div>
													</xsl:if>
												</div>
											</xsl:for-each>
										</td>
									</tr>
								</xsl:for-each>
								</tbody>
							</xsl:for-each>
						</table>
							</td></tr></tbody>
						</table>
					</xsl:for-each>
								</td>
							</tr>
						</tbody>
					</table>
				</xsl:for-each>
			</body>
		</html>
	</xsl:template>
</xsl:stylesheet>
